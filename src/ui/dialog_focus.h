#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QWidget>

namespace quarvel {

// The control a page's focus starts on: the first in the Tab order that can take it; of a set of
// radio buttons, the checked one, as the arrow keys move from there.
inline QWidget *firstControlOf(QWidget *page)
{
    const auto takesFocus = [page](const QWidget *w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page);
    };
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !takesFocus(w))
            continue;
        auto *radio = qobject_cast<QRadioButton *>(w);
        if (!radio || radio->isChecked())
            return w;
        QList<QAbstractButton *> set;
        if (radio->group())
            set = radio->group()->buttons();
        else if (radio->autoExclusive() && radio->parentWidget())
            for (QRadioButton *sibling : radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
                set.append(sibling);
        for (QAbstractButton *button : set) {
            if (button->isChecked() && takesFocus(button))
                return button;
        }
        return w;
    }
    return nullptr;
}

} // namespace quarvel
