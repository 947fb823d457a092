/*
 * Filters the events of the window and its child widgets, to take file drops before the widget
 * under the pointer does. Drags are accepted only when DroppedPaths finds a file or folder, and
 * the drop then hands those paths to the callback. Other events go on to the widget.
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

// The window becomes the parent and deletes this object. Widgets added to it later are not
// watched.
FileDrop::FileDrop(QWidget& window, OnDrop onDrop) : QObject(&window), m_onDrop(std::move(onDrop)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

std::vector<std::string> FileDrop::DroppedPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        // A web link gives an empty path here and is skipped below.
        const QFileInfo info(url.toLocalFile());
        if (url.isLocalFile() && (info.isFile() || info.isDir())) {
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
        }
    }
    return paths;
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedPaths(drag->mimeData()).empty()) {
                return QObject::eventFilter(watched, event);
            }
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::vector<std::string> paths = DroppedPaths(drop->mimeData());
            if (paths.empty()) {
                return QObject::eventFilter(watched, event);
            }
            drop->acceptProposedAction();
            m_onDrop(paths);
            // True ends the event here, so a text field does not also insert the URL as text.
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace quandrel
