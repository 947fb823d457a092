// A type chooser that takes several types: a combo box whose list has a check box per type. Picking
// a type on the closed box (arrow keys, or a click on a name in the list) chooses it alone, as a
// plain combo box would; in the open list, Space or a click on the check box adds or removes a type
// and leaves the list open, and Enter then closes it keeping the types checked. The box shows the
// chosen types' names joined by " + ".
#pragma once

#include <QComboBox>
#include <vector>

#include "hash/hash.h"

class QStandardItemModel;

namespace quandrel {

class TypeChoice final : public QComboBox {
    Q_OBJECT

public:
    explicit TypeChoice(QWidget* parent = nullptr);

    // The types chosen, in the order of the type list; never empty once a type is chosen.
    std::vector<THashClass> Chosen() const;
    void SetChosen(const std::vector<THashClass>& types);
    // Adds or removes the type of the row; the last chosen type stays.
    void Toggle(int row);
    void showPopup() override;

signals:
    void ChosenChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    THashClass ClassAt(int row) const;
    void ChooseAlone(int row);

    QStandardItemModel* m_types = nullptr;
    bool m_setting = false;  // the checks are being set here: no signal of the box counts
    bool m_toggled = false;  // a type was checked or unchecked in the open list
};

}  // namespace quandrel
