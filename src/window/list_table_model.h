// The rows of a checksum list as a Qt table: a thin adapter that reads the list's plain rows and
// passes the list's batches of changes on as one signal each.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "workbench/checksum_list.h"

namespace quandrel {

class ListTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Type, Expected, Computed, Result, Size, ColumnCount };

    explicit ListTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    // The list whose rows are shown; set once, before any row exists.
    void SetList(const ChecksumList* list) { m_list = list; }
    void SetHeader(Column column, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The list's changes, as the list port reports them.
    void Inserted(size_t first, size_t count);
    void Removed(size_t first, size_t count);
    void Changed(size_t first, size_t last);

private:
    const ChecksumList* m_list = nullptr;
    QString m_headers[ColumnCount];
    size_t m_shownRows = 0;  // the rows the view knows of
};

// The colour a result is shown in, and the light tint behind it (none for the results still open).
QColor ResultColour(RowResult result);
QColor ResultTint(RowResult result);

}  // namespace quandrel
