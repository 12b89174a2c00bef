#pragma once

#include "core/user_prompt.h"
#include "ui/user_dialogs.h"

namespace quarvel::bench {

// The user of a bench that drives the real windows: every question is answered OK, and no file
// or colour dialog is ever chosen from.
class AlwaysOk final : public UserPrompt
{
public:
    bool askOkCancel(const QString &, const QString &) override { return true; }
    void warn(const QString &, const QString &) override {}
};

class NoDialogs final : public UserDialogs
{
public:
    std::optional<OpenChoice> chooseDocumentToOpen(QWidget *) override { return {}; }
    std::optional<QString> chooseSaveName(QWidget *, const QString &) override { return {}; }
    std::optional<QString> chooseTextFileToImport(QWidget *) override { return {}; }
    std::optional<QString> chooseDataFileToImport(QWidget *) override { return {}; }
    std::optional<QColor> chooseColor(QWidget *, const QColor &) override { return {}; }
};

} // namespace quarvel::bench
