// Files dropped onto the window: a local file dragged over any part of the window (its text
// fields included) is accepted, and dropping it hands its path on. Other drags, such as text
// dragged into a text field, go on as before.
#pragma once

#include <QObject>
#include <functional>
#include <string>

class QMimeData;
class QWidget;

namespace quandrel {

class FileDrop final : public QObject {
public:
    // Watches window and every widget in it; onDrop receives the path as the system's bytes.
    FileDrop(QWidget& window, std::function<void(const std::string& path)> onDrop);

    // The regular file that the data names (the first URL), empty when it names none.
    static std::string DroppedFile(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const std::string& path)> m_onDrop;
};

}  // namespace quandrel
