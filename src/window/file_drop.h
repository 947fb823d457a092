// Files dropped onto the window: local files and folders dragged over any part of the window (its
// text fields included) are accepted, and dropping them hands their paths on. Other drags, such as
// text dragged into a text field, go on as before.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace quandrel {

class FileDrop final : public QObject {
public:
    using OnDrop = std::function<void(const std::vector<std::string>& paths)>;
    // Watches window and every widget in it; onDrop receives the paths as the system's bytes.
    FileDrop(QWidget& window, OnDrop onDrop);

    // The regular files and folders that the data names, in its order; empty when it names none.
    static std::vector<std::string> DroppedPaths(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OnDrop m_onDrop;
};

}  // namespace quandrel
