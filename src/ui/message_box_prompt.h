#pragma once

#include "core/user_prompt.h"

#include <QString>

class QWidget;

namespace quarvel {

// A message the file and document layers wrote, in the user's language: those layers have no
// translations and mark their messages for the "Messages" context instead. Any other text comes
// back as it is.
QString translatedMessage(const QString &text);

// The program's message boxes as real dialogs, modal over the active window.
class MessageBoxPrompt final : public UserPrompt
{
public:
    bool askOkCancel(const QString &text, const QString &caption) override;
    void warn(const QString &text, const QString &caption) override;

    // The width a box needs for its whole caption in the title bar.
    static int titleBarWidth(const QString &caption, const QWidget *box = nullptr);
};

} // namespace quarvel
