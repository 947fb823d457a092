/*
 * Replaces a line edit's tooltip by a longer one while its text is too wide. A filter object
 * installed on the field catches the ToolTip event and shows WholeTextHint; the fit is measured
 * anew at each event, so a resize or new text needs no further call.
 */
#include "window/whole_text_hint.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace quandrel {

namespace {

constexpr qsizetype kHintLineLength = 64;

// Whether the text fits the room the field's frame leaves for it.
bool TextFits(const QLineEdit& field) {
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.rect();
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    const QRect room = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    // The line edit keeps a small margin on either side of its text.
    return field.fontMetrics().horizontalAdvance(field.text()) <= room.width() - 4;
}

class HintFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* field = qobject_cast<QLineEdit*>(watched);
        // Anything but a tooltip for a text that is too wide takes the normal path, so the field's
        // own hint appears as usual.
        if (field == nullptr || event->type() != QEvent::ToolTip || TextFits(*field)) {
            return QObject::eventFilter(watched, event);
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), WholeTextHint(*field), field, QRect(),
                           field->toolTipDuration());
        return true;
    }
};

}  // namespace

QString WholeTextHint(const QLineEdit& field) {
    if (TextFits(field)) {
        return field.toolTip();
    }
    QString hint = field.toolTip();
    if (!hint.isEmpty()) {
        hint += QStringLiteral("\n\n");
    }
    const QString text = field.text();
    // Cuts by count, not at words: 150 characters give lines of 64, 64 and 22. At exactly 128 the
    // second line ends the text and gets no break after it.
    for (qsizetype start = 0; start < text.size(); start += kHintLineLength) {
        hint += text.mid(start, kHintLineLength);
        if (start + kHintLineLength < text.size()) {
            hint += QLatin1Char('\n');
        }
    }
    return hint;
}

void ShowWholeTextInHint(QLineEdit* field) { field->installEventFilter(new HintFilter(field)); }

}  // namespace quandrel
