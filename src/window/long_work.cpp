// Long operations of the shown window: the work runs on a worker thread while a local event loop
// keeps the window painting; progress reports are queued to the window's thread, and only that
// thread touches the controls.

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "window/geometry.h"
#include "window/main_window.h"

namespace quandrel {

namespace {

constexpr int kCancelWidth = 72;  // at least; wider when the caption needs it
constexpr int kMinimumStatusWidth = 120;
constexpr int kTextPadding = 4;  // free room between a text and either edge of its place
constexpr int kBarScale = 1000;  // the bar counts in tenths of a percent

}  // namespace

// What the worker thread and the window's thread share while an operation runs.
struct TMirolForm1::LongWork {
    std::atomic<bool> cancelled{false};
    std::atomic<int64_t> current{0};
    std::atomic<int64_t> maximal{0};
    std::atomic<bool> reportQueued{false};
    std::mutex detailMutex;
    std::string detail;  // under detailMutex
    std::atomic<bool> detailChanged{false};
};

namespace {

// The engine's progress on the worker thread: stores the figures and queues one report to the
// window at a time, so that a fast engine cannot flood the window's event queue.
class QueuedProgress final : public WorkProgress {
public:
    QueuedProgress(TMirolForm1* form, std::shared_ptr<TMirolForm1::LongWork> work, std::function<void()> show)
        : m_form(form), m_work(std::move(work)), m_show(std::move(show)) {}

    void Report(int64_t current, int64_t maximal) override {
        if (maximal == 0) {
            return;  // the engine's closing report; the last figures stay shown
        }
        if (m_work->cancelled.load()) {
            throw EOperationCancelled();
        }
        m_work->current.store(current);
        m_work->maximal.store(maximal);
        if (!m_work->reportQueued.exchange(true)) {
            QMetaObject::invokeMethod(m_form, m_show, Qt::QueuedConnection);
        }
    }

    void ReportDetail(const std::string& detail) override {
        {
            const std::lock_guard lock(m_work->detailMutex);
            m_work->detail = detail;
        }
        m_work->detailChanged.store(true);
        if (!m_work->reportQueued.exchange(true)) {
            QMetaObject::invokeMethod(m_form, m_show, Qt::QueuedConnection);
        }
    }

private:
    TMirolForm1* m_form;
    std::shared_ptr<TMirolForm1::LongWork> m_work;
    std::function<void()> m_show;
};

QString SpeedText(double bytesPerSecond) {
    const double mebibytes = bytesPerSecond / (1024.0 * 1024.0);
    return QStringLiteral("%1 MiB/s").arg(mebibytes, 0, 'f', mebibytes < 10.0 ? 1 : 0);
}

// The progress text: share, speed when shown, and the detail.
QString ProgressText(int percent, const QString& speed, const QString& detail) {
    QString text = QStringLiteral("%1 %").arg(percent);
    if (!speed.isEmpty()) {
        text += QStringLiteral(" · ") + speed;
    }
    if (!detail.isEmpty()) {
        text += QStringLiteral(" · ") + detail;
    }
    return text;
}

// The widest progress text an operation with this detail shows: a full share and a four-digit
// speed (the digits are equally wide); the detail's count only falls.
QString WidestProgressText(const QString& detail, bool withSpeed) {
    return ProgressText(100, withSpeed ? QStringLiteral("8888 MiB/s") : QString(), detail);
}

// The width a button or a bar needs for text to stand in the part its style leaves for text, with
// free room on either side.
int WidthForText(const QWidget& widget, QStyle::SubElement textPart, const QStyleOption& option,
                 const QString& text) {
    const QRect part = widget.style()->subElementRect(textPart, &option, &widget);
    const int frame = option.rect.width() - part.width();
    return widget.fontMetrics().horizontalAdvance(text) + 2 * kTextPadding + frame;
}

int ButtonWidthFor(const QPushButton& button, const QString& caption) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = caption;
    return WidthForText(button, QStyle::SE_PushButtonContents, option, caption);
}

int BarWidthFor(const QProgressBar& bar, const QString& text) {
    QStyleOptionProgressBar option;
    option.initFrom(&bar);
    option.textVisible = true;
    return WidthForText(bar, QStyle::SE_ProgressBarLabel, option, text);
}

}  // namespace

void TMirolForm1::CreateProgressSection() {
    Statusbar_Fortschritt = new QProgressBar(this);
    Statusbar_Fortschritt->setObjectName(QStringLiteral("Statusbar_Fortschritt"));
    Statusbar_Fortschritt->setRange(0, kBarScale);
    Statusbar_Fortschritt->setTextVisible(true);
    Statusbar_Fortschritt->setAlignment(Qt::AlignCenter);
    QFont small = font();
    small.setPixelSize(9);
    Statusbar_Fortschritt->setFont(small);
    Statusbar_Fortschritt->hide();

    Button_Abbrechen = new QPushButton(this);
    Button_Abbrechen->setObjectName(QStringLiteral("Button_Abbrechen"));
    Button_Abbrechen->setGeometry(kClientWidth - kCancelWidth - 1, kStatusTop + 1, kCancelWidth,
                                  kStatusHeight - 2);
    Button_Abbrechen->hide();
    connect(Button_Abbrechen, &QPushButton::clicked, this, &TMirolForm1::CancelWork);
}

void TMirolForm1::RunLongWork(const std::function<void(WorkProgress& progress)>& work, const WorkInfo& info) {
    if (m_inCommandLine && m_commandLineCancelled) {
        throw EOperationCancelled();
    }
    if (!isVisible() || m_work != nullptr) {
        IgnoredProgress progress;
        work(progress);
        return;
    }
    auto shared = std::make_shared<LongWork>();
    m_work = shared;
    BeginWork(info);

    QEventLoop loop;
    std::exception_ptr error;
    const std::function<void()> show = [this, shared] {
        shared->reportQueued.store(false);
        if (m_work == shared) {
            ShowWorkProgress();
        }
    };
    std::thread worker([&work, &loop, &error, shared, show, this] {
        QueuedProgress progress(this, shared, show);
        try {
            work(progress);
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();

    m_work.reset();
    EndWork();
    if (m_closeAfterWork) {
        m_closeAfterWork = false;
        // The operation's handler finishes (status, log) before the window closes.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

void TMirolForm1::CancelWork() {
    if (m_work != nullptr) {
        m_work->cancelled.store(true);
        Button_Abbrechen->setEnabled(false);
        if (m_inCommandLine) {
            m_commandLineCancelled = true;
        }
    }
}

void TMirolForm1::RunCommandLine(const std::function<void()>& passes) {
    m_inCommandLine = true;
    m_commandLineCancelled = false;
    struct Leave {
        bool& inCommandLine;
        ~Leave() { inCommandLine = false; }
    } leave{m_inCommandLine};
    passes();
}

void TMirolForm1::closeEvent(QCloseEvent* event) {
    if (m_work != nullptr) {
        CancelWork();
        m_closeAfterWork = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    emit windowClosed();
}

void TMirolForm1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_work != nullptr) {
        CancelWork();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button != nullptr && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TMirolForm1::BeginWork(const WorkInfo& info) {
    m_workDetail = QString::fromStdString(info.Detail);
    m_workDone = 0;
    m_workTotal = 0;
    m_workClock.start();

    m_focusBeforeWork = focusWidget();
    m_disabledForWork.clear();
    QWidget* const controls[] = {ComboBox1,
                                 Radio_Text1,
                                 Radio_Datei1,
                                 Button_TextErstellen,
                                 Button_TextVergleichen,
                                 Button_TextSpeichern,
                                 Button_TextLaden,
                                 Button_DateiAuswahl,
                                 Button_DateiErstellen,
                                 Button_DateiVergleichen,
                                 Button_DateiSpeichern,
                                 Button_DateiLaden,
                                 LangImage};
    for (QWidget* control : controls) {
        m_disabledForWork.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }

    // Cancel is as wide as its caption needs. The bar gets the room its widest text of this
    // operation needs (without the speed when that would leave the status text too little); the
    // status text keeps the room it needs of the rest.
    const QString caption = QString::fromStdString(info.CancelCaption);
    const int cancelWidth = std::max(kCancelWidth, ButtonWidthFor(*Button_Abbrechen, caption));
    Button_Abbrechen->setGeometry(kClientWidth - cancelWidth - 1, kStatusTop + 1, cancelWidth,
                                  kStatusHeight - 2);
    const int room = kClientWidth - cancelWidth - 3;
    int barNeeds = BarWidthFor(*Statusbar_Fortschritt, WidestProgressText(m_workDetail, true));
    m_workShowsSpeed = room - barNeeds >= kMinimumStatusWidth;
    if (!m_workShowsSpeed) {
        barNeeds = BarWidthFor(*Statusbar_Fortschritt, WidestProgressText(m_workDetail, false));
    }
    const int textWidth =
        Statusbar->fontMetrics().horizontalAdvance(Statusbar->text()) + Statusbar->indent() + 8;
    const int statusWidth = std::min(std::max(textWidth, kMinimumStatusWidth), room - barNeeds);
    Statusbar->resize(statusWidth, kStatusHeight);
    Statusbar_Fortschritt->setGeometry(statusWidth + 1, kStatusTop + 1, room - statusWidth - 1,
                                       kStatusHeight - 2);
    Statusbar_Fortschritt->setValue(0);
    Statusbar_Fortschritt->setFormat(QString());
    Button_Abbrechen->setText(caption);
    Button_Abbrechen->setEnabled(true);
    Statusbar_Fortschritt->show();
    Button_Abbrechen->show();
    Button_Abbrechen->setFocus();
}

void TMirolForm1::EndWork() {
    Statusbar_Fortschritt->hide();
    Button_Abbrechen->hide();
    Statusbar->resize(kClientWidth, kStatusHeight);
    for (const auto& [control, enabled] : m_disabledForWork) {
        control->setEnabled(enabled);
    }
    m_disabledForWork.clear();
    if (m_focusBeforeWork != nullptr && m_focusBeforeWork->isEnabled()) {
        m_focusBeforeWork->setFocus();
    }
    m_focusBeforeWork = nullptr;
}

void TMirolForm1::ShowWorkProgress() {
    if (m_work->detailChanged.exchange(false)) {
        const std::lock_guard lock(m_work->detailMutex);
        m_workDetail = QString::fromStdString(m_work->detail);
    }
    m_workDone = m_work->current.load();
    m_workTotal = m_work->maximal.load();
    const double share =
        m_workTotal > 0 ? static_cast<double>(m_workDone) / static_cast<double>(m_workTotal) : 0.0;
    Statusbar_Fortschritt->setValue(static_cast<int>(share * kBarScale));
    const double seconds = static_cast<double>(m_workClock.nsecsElapsed()) / 1e9;
    QString speed;
    if (m_workShowsSpeed) {
        speed =
            seconds > 0.0 ? SpeedText(static_cast<double>(m_workDone) / seconds) : QStringLiteral("– MiB/s");
    }
    Statusbar_Fortschritt->setFormat(ProgressText(static_cast<int>(share * 100.0), speed, m_workDetail));
}

}  // namespace quandrel
