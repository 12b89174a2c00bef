/*
 * Turns a ReadFailure into a sentence for the user. None gives an empty string. An unreadable or
 * empty file gets a bare sentence with no byte. Every other reason names what failed and adds the
 * byte where the check failed.
 */
#include "files/read_failure.h"

namespace quarvel {

QString readFailureText(const ReadFailure &failure)
{
    using Reason = ReadFailure::Reason;
    QString what;
    switch (failure.reason) {
    case Reason::None: return {};
    case Reason::NotReadable: return QStringLiteral("the file cannot be read");
    case Reason::EmptyFile: return QStringLiteral("the file is empty");
    case Reason::TooShort: what = QStringLiteral("the file ends inside its header"); break;
    case Reason::UnknownMagic: what = QStringLiteral("unknown file mark"); break;
    case Reason::BadVersion: what = QStringLiteral("unknown version"); break;
    case Reason::BadSettings: what = QStringLiteral("a setting out of range"); break;
    case Reason::RecordCut: what = QStringLiteral("the file ends inside a record"); break;
    case Reason::BadNumber: what = QStringLiteral("a field without its number"); break;
    case Reason::NoLineStyle: what = QStringLiteral("a line without its style letter"); break;
    case Reason::LineRejected: what = QStringLiteral("line %1 rejected").arg(failure.line); break;
    }
    return QStringLiteral("%1 at byte %2").arg(what).arg(failure.offset);
}

} // namespace quarvel
