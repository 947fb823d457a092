/*
 * Presents the rows of a ChecksumList to a Qt view without copying them. The view learns of row
 * changes through Inserted, Removed and Changed, and rowCount answers from m_shownRows, which
 * moves between the begin and end calls Qt requires. data reads the list itself on each request,
 * so the view's count and the list's real length are two separate figures. The colour functions at
 * the top serve the Result column.
 */
#include "window/list_table_model.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QLocale>
#include <array>

namespace quandrel {

// The array is indexed by the enum's value, so its colours must stand in the order of RowResult; a
// value added before Count without a colour here would get an invalid QColor.
QColor ResultColour(RowResult result) {
    // Waiting, Busy, Computed, Ok, Failed, Missing, Unreadable, NotChecked.
    static const std::array<QColor, static_cast<size_t>(RowResult::Count)> kColours = {
        QColor(0x70, 0x70, 0x70), QColor(0x1f, 0x4e, 0xa8), QColor(0x20, 0x20, 0x20),
        QColor(0x10, 0x80, 0x20), QColor(0xc0, 0x10, 0x10), QColor(0xc0, 0x60, 0x00),
        QColor(0x90, 0x10, 0x60), QColor(0x70, 0x70, 0x70)};
    return kColours[static_cast<size_t>(result)];
}

QColor ResultTint(RowResult result) {
    switch (result) {
        case RowResult::Ok:
            return QColor(0xe2, 0xf4, 0xe4);
        case RowResult::Failed:
            return QColor(0xfb, 0xe0, 0xe0);
        case RowResult::Missing:
        case RowResult::Unreadable:
            return QColor(0xfd, 0xee, 0xdc);
        default:
            // An invalid colour means no tint; data turns it into an empty QVariant, so the view
            // paints its usual background.
            return {};
    }
}

void ListTableModel::SetHeader(Column column, const QString& text) {
    m_headers[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int ListTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shownRows);
}

int ListTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ListTableModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the list, not m_shownRows, which covers a list already shorter
    // than the view believes.
    if (m_list == nullptr || !index.isValid() || static_cast<size_t>(index.row()) >= m_list->Rows().size()) {
        return {};
    }
    const ListRow& row = m_list->Rows()[static_cast<size_t>(index.row())];
    if (role == Qt::ForegroundRole && index.column() == Result) {
        return ResultColour(row.Result);
    }
    if (role == Qt::BackgroundRole && index.column() == Result) {
        const QColor tint = ResultTint(row.Result);
        return tint.isValid() ? QVariant(tint) : QVariant();
    }
    if (role == Qt::FontRole && index.column() == Result &&
        (row.Result == RowResult::Ok || row.Result == RowResult::Failed)) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::TextAlignmentRole && index.column() == Size) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::ToolTipRole && index.column() == Name) {
        return QFile::decodeName(QByteArray::fromStdString(row.Path));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
        case Name:
            return QFile::decodeName(QByteArray::fromStdString(row.Name));
        case Type:
            return QString::fromStdString(m_list->TypeText(row));
        case Expected:
            return QString::fromStdString(row.Expected);
        case Computed:
            return QString::fromStdString(row.Computed);
        case Result:
            return QString::fromStdString(m_list->ResultText(row.Result));
        case Size:
            // A negative size leaves the cell blank; 0 is shown as a number.
            return row.Size < 0 ? QString() : QLocale().toString(static_cast<qlonglong>(row.Size));
        default:
            return {};
    }
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return m_headers[section];
}

void ListTableModel::Inserted(size_t first, size_t count) {
    if (count == 0) {
        return;
    }
    // Qt takes an inclusive last row: first 3 and count 2 announce rows 3 to 4. A count of 0 has
    // no such range, hence the early return.
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
    m_shownRows += count;
    endInsertRows();
}

void ListTableModel::Removed(size_t first, size_t count) {
    if (count == 0) {
        return;
    }
    beginRemoveRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
    m_shownRows -= count;
    endRemoveRows();
}

void ListTableModel::Changed(size_t first, size_t last) {
    if (m_shownRows == 0) {
        return;
    }
    // Clamped to the rows the view knows: with 5 shown, a last of 9 becomes 4. The check for 0
    // above keeps the subtraction from wrapping.
    last = std::min(last, m_shownRows - 1);
    emit dataChanged(index(static_cast<int>(first), 0), index(static_cast<int>(last), ColumnCount - 1));
}

}  // namespace quandrel
