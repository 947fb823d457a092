/*
 * Filters drag and drop events for a window and its child widgets. DroppedFile decides both
 * whether a drag is accepted and which path a drop delivers, so the two steps follow the same
 * rule. An event it finds no file in passes on to the widget it was meant for.
 */
#include "window/file_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace quandrel {

// The window becomes the parent and deletes this object, so the creator need not keep the pointer.
FileDrop::FileDrop(QWidget& window, std::function<void(const std::string& path)> onDrop)
    : QObject(&window), m_onDrop(std::move(onDrop)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // The children are listed once, at all depths; widgets added later are not watched.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

std::string FileDrop::DroppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return {};
    }
    // Only the first URL counts: a folder followed by a file gives an empty path.
    const QUrl url = data->urls().front();
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) {
        return {};
    }
    return QFile::encodeName(url.toLocalFile()).toStdString();
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedFile(drag->mimeData()).empty()) {
                return QObject::eventFilter(watched, event);
            }
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::string path = DroppedFile(drop->mimeData());
            if (path.empty()) {
                return QObject::eventFilter(watched, event);
            }
            drop->acceptProposedAction();
            m_onDrop(path);
            // Returning true keeps the event from the widget, so a text field does not insert the
            // file's URL as text.
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace quandrel
