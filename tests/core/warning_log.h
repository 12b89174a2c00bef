#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quarvel::test {

// The warnings logged while it lives, taken from Qt's message handler.
class WarningLog
{
public:
    WarningLog() : m_previous(qInstallMessageHandler(&WarningLog::handle)) { messages().clear(); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    // How many warnings contain the text.
    int count(const QString &text) const { return static_cast<int>(messages().filter(text).size()); }

private:
    static QStringList &messages()
    {
        static QStringList logged;
        return logged;
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            messages().append(message);
    }

    QtMessageHandler m_previous;
};

} // namespace quarvel::test
