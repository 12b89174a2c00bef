#pragma once

#include <cstddef>

#include <QString>

namespace quarvel {

// Why a reader refused a file, and the byte where the check failed: the start of the header,
// record, field or line that did not pass.
struct ReadFailure
{
    enum class Reason {
        None,
        NotReadable,  // the file could not be opened or read
        EmptyFile,    // nothing to import
        TooShort,     // shorter than its header
        UnknownMagic, // none of the letters that start the file
        BadVersion,   // version words no reader knows
        BadSettings,  // a setting outside the values the layout allows
        RecordCut,    // the file ends inside a record that a count promised
        BadNumber,    // a field that must hold a whole number does not
        NoLineStyle,  // an overlay line without the letter of its style
        LineRejected, // a text line without its TABs, or cut by the line limit
    };

    ReadFailure() = default;
    ReadFailure(Reason why, std::size_t at, int lineNumber = 0) : reason(why), offset(at), line(lineNumber) {}

    Reason reason = Reason::None;
    std::size_t offset = 0;
    int line = 0; // of a rejected text line, counted from 1

    bool failed() const { return reason != Reason::None; }
    bool operator==(const ReadFailure &) const = default;
};

// "the file ends inside a record at byte 1296": to follow the program's own message.
QString readFailureText(const ReadFailure &failure);

} // namespace quarvel
