#pragma once

#include "core/read_out.h"

#include <array>
#include <vector>

#include <QPolygon>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;

namespace quarvel {

// The point information pop-up: a light yellow balloon without a border, on top of the other
// windows, that closes when it loses the focus.
class PointInfo : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 206;
    static constexpr int kMaximumListHeight = 150;

    explicit PointInfo(QWidget *parent = nullptr);

    QLabel *title() const { return m_title; }
    QListWidget *pointList() const { return m_pointList; }
    const QPolygon &balloon() const { return m_balloon; }

    // Fills the list, sizes the balloon by the number of lines and the first line, and shows it
    // with its top-left corner at `screenPosition`.
    void showLines(const QStringList &lines, QPoint screenPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sizeFor(int count, const QString &firstLine);

    QLabel *m_title = nullptr;
    QListWidget *m_pointList = nullptr;
    QPolygon m_balloon;
};

} // namespace quarvel
