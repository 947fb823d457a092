/*
 * Keeps the choice as check states in m_types, the model behind the combo box's list. A pick
 * reaches ChooseAlone through currentIndexChanged, while the event filter on the open list sends
 * check box clicks and Space to Toggle; both paths emit ChosenChanged. SetChosen rewrites the
 * checks without emitting it, and m_setting keeps the row change it causes from being taken for a
 * pick. Chosen and paintEvent read the checks back in row order.
 */
#include "window/type_choice.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

#include "hash/hash_types.h"

namespace quandrel {

TypeChoice::TypeChoice(QWidget* parent) : QComboBox(parent), m_types(new QStandardItemModel(this)) {
    std::vector<HashTypeItem> types;
    FillHashTypeList(types);
    for (const HashTypeItem& type : types) {
        auto* item = new QStandardItem(QString::fromStdString(type.Name));
        // The class pointer is stored as an integer under UserRole and cast back in ClassAt, so
        // both must use the same role and integer type.
        item->setData(QVariant::fromValue(reinterpret_cast<quintptr>(type.Class)), Qt::UserRole);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(Qt::Unchecked, Qt::CheckStateRole);
        m_types->appendRow(item);
    }
    setModel(m_types);
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
    // Connected after setModel, so a row that setModel makes current checks nothing and the box
    // starts without a chosen type. A row of -1 means no current row.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!m_setting && row >= 0) {
            ChooseAlone(row);
        }
    });
}

THashClass TypeChoice::ClassAt(int row) const {
    return reinterpret_cast<THashClass>(m_types->item(row)->data(Qt::UserRole).value<quintptr>());
}

std::vector<THashClass> TypeChoice::Chosen() const {
    std::vector<THashClass> chosen;
    for (int row = 0; row < m_types->rowCount(); ++row) {
        if (m_types->item(row)->checkState() == Qt::Checked) {
            chosen.push_back(ClassAt(row));
        }
    }
    return chosen;
}

void TypeChoice::SetChosen(const std::vector<THashClass>& types) {
    m_setting = true;
    int first = -1;
    for (int row = 0; row < m_types->rowCount(); ++row) {
        const bool chosen = std::find(types.begin(), types.end(), ClassAt(row)) != types.end();
        m_types->item(row)->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
        // Remembers the lowest checked row: with rows 2 and 5 chosen, first becomes 2 and stays 2.
        // Without a match it stays -1 and the current row is left alone.
        first = first < 0 && chosen ? row : first;
    }
    if (first >= 0) {
        setCurrentIndex(first);
    }
    m_setting = false;
    update();
}

void TypeChoice::ChooseAlone(int row) {
    SetChosen({ClassAt(row)});
    emit ChosenChanged();
}

void TypeChoice::Toggle(int row) {
    if (row < 0 || row >= m_types->rowCount()) {
        return;
    }
    QStandardItem* item = m_types->item(row);
    // The last checked type stays. Leaving before m_toggled is set means a refused toggle does not
    // change what Enter does.
    if (item->checkState() == Qt::Checked && Chosen().size() == 1) {
        return;
    }
    m_toggled = true;
    m_setting = true;
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    m_setting = false;
    update();
    emit ChosenChanged();
}

void TypeChoice::showPopup() {
    m_toggled = false;
    QComboBox::showPopup();
}

bool TypeChoice::eventFilter(QObject* watched, QEvent* event) {
    // In the open list, the check box of a row and Space toggle its type and keep the list open;
    // a click on the name picks the type alone and closes it, as in any combo box.
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QModelIndex index = view()->indexAt(at);
        // The check box's width is reckoned from the font height: at height 16, in a row starting
        // at 0, x up to 23 toggles and 24 picks the name. Answering true keeps the release from
        // the list, which would otherwise pick the row and close.
        if (index.isValid() &&
            at.x() < view()->visualRect(index).left() + view()->fontMetrics().height() + 8) {
            Toggle(index.row());
            return true;
        }
    }
    if (watched == view() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space && event->type() == QEvent::KeyPress) {
            Toggle(view()->currentIndex().row());
            return true;
        }
        // Enter after checking types keeps them, instead of choosing the current one alone (the
        // open list takes Enter already as a shortcut).
        if (m_toggled && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            event->accept();
            hidePopup();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TypeChoice::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QStringList names;
    for (int row = 0; row < m_types->rowCount(); ++row) {
        if (m_types->item(row)->checkState() == Qt::Checked) {
            names << m_types->item(row)->text();
        }
    }
    // With nothing checked, the label keeps the current row's text from initStyleOption.
    if (!names.isEmpty()) {
        option.currentText = names.join(QStringLiteral(" + "));
    }
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace quandrel
