// A label that reports a click of the left mouse button: the link label and the language picture.
#pragma once

#include <QLabel>

namespace quandrel {

class ClickLabel final : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quandrel
