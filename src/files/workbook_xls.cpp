// .xls (BIFF, in a compound document) through FreeXL, which reads the whole workbook when it
// opens it and hands out each cell's value, dates already as text.
//
// FreeXL reads outside its buffers on some damaged files, so it runs in a child process of its
// own: the child sends the sheet names or the cells through a pipe, and a child that crashes or
// hangs only costs the import, with a message.

#include "files/workbook_formats.h"
#include "files/workbook_sheet.h"
#include "files/workbook_values.h"

#include <QFile>

#include <freexl.h>

#include <csignal>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
// Marks a build under the address sanitizer, for either spelling of the check; the child then
// skips its address-space limit below.
#define QUARVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARVEL_ADDRESS_SANITIZER 1
#endif
#endif

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Set by a fuzzer, which would keep what the child met as a crash of its own.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace quarvel::workbook {

namespace {

// Turns a FreeXL error code into the message the import shows. An unlisted code keeps its number
// in the text, so a user's report still names it.
QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("The file cannot be read.");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("There is not enough memory to read the workbook.");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("The file is a compound document but holds no .xls workbook.");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("The .xls workbook is damaged beyond reading.");
    default:
        return QStringLiteral("The .xls workbook is damaged or of a kind FreeXL cannot read (FreeXL error %1).")
            .arg(code);
    }
}

// What the child sends, each message a tag and its fields (numbers as 4 bytes).
enum Tag : char { SheetName = 'N', Row = 'R', Cell = 'C', RowEnd = 'E', Progress = 'P', Failure = 'X', Done = 'K' };

// Buffers the child's messages for the pipe. Only text(), flush() and the destructor write
// anything out, so the parent mostly gets large chunks rather than one write per cell.
class Sender
{
public:
    explicit Sender(int fd) : m_fd(fd) {}
    // Runs the last flush; withFreeXL ends the Sender's scope before _exit, because _exit skips
    // destructors and would lose whatever is still buffered.
    ~Sender() { flush(); }
    Sender(const Sender &) = delete;
    Sender &operator=(const Sender &) = delete;

    Sender &tag(Tag t)
    {
        m_buffer += char(t);
        return *this;
    }
    Sender &number(std::uint32_t n)
    {
        // Raw bytes in the host's order; Receiver::take copies them back with memcpy, which holds
        // because parent and child are the same program after fork.
        m_buffer.append(reinterpret_cast<const char *>(&n), sizeof n);
        return *this;
    }
    Sender &text(std::string_view s)
    {
        // A 4-byte length, then the bytes with no terminator; length 0 is a valid empty text.
        number(std::uint32_t(s.size()));
        m_buffer.append(s);
        // 1 << 16 is 65536 bytes. Tags and numbers alone never trigger a write, only a text that
        // takes the buffer past this.
        if (m_buffer.size() > (1 << 16))
            flush();
        return *this;
    }
    // write may take fewer bytes than asked, so it loops from the first unwritten byte.
    void flush()
    {
        std::size_t at = 0;
        while (at < m_buffer.size()) {
            const ssize_t n = ::write(m_fd, m_buffer.data() + at, m_buffer.size() - at);
            if (n <= 0)
                ::_exit(1); // the reader went away (cancelled)
            at += std::size_t(n);
        }
        m_buffer.clear();
    }

private:
    int m_fd;
    std::string m_buffer;
};

// The child's work: open, then list the sheets or send one sheet's cells.
void runFreeXL(const QByteArray &path, const QString &sheet, bool listOnly, Sender &send)
{
    // FreeXL fills the handle only on a successful open; fail closes it only when it is set.
    const void *handle = nullptr;
    int code = freexl_open(path.constData(), &handle);
    // Sends the reason and closes the handle but never sends Done. The Receiver takes Failure as
    // the end, so nothing after it is needed.
    auto fail = [&](const QString &reason) {
        send.tag(Failure).text(reason.toStdString());
        if (handle)
            freexl_close(handle);
    };
    if (code != FREEXL_OK)
        return fail(freexlReason(code));
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("The workbook is protected by a password."));
    unsigned int count = 0;
    code = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    if (code != FREEXL_OK)
        return fail(freexlReason(code));
    int chosen = -1;
    // Sheet indices go to FreeXL as unsigned short, so a count above 65536 is cut at 65536.
    for (unsigned int i = 0; i < count && i < 65536; ++i) {
        const char *name = nullptr;
        code = freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
        if (code != FREEXL_OK)
            return fail(freexlReason(code));
        // A null name becomes an empty name rather than failing the read.
        const QString shown = QString::fromUtf8(name ? name : "");
        // When listing, every name is sent. Otherwise the first match wins: an empty `sheet` takes
        // index 0, and with sheets "A", "B", "A" a request for "A" takes index 0.
        if (listOnly)
            send.tag(SheetName).text(shown.toStdString());
        else if (chosen < 0 && (sheet.isEmpty() || shown == sheet))
            chosen = int(i);
    }
    // Checked after the loop, which runs no times when the count is 0.
    if (count == 0)
        return fail(QStringLiteral("The workbook has no sheets."));
    if (!listOnly) {
        if (chosen < 0)
            return fail(QStringLiteral("The workbook has no sheet \"%1\".").arg(sheet));
        unsigned int rows = 0;
        unsigned short columns = 0;
        code = freexl_select_active_worksheet(handle, static_cast<unsigned short>(chosen));
        if (code == FREEXL_OK)
            code = freexl_worksheet_dimensions(handle, &rows, &columns);
        if (code != FREEXL_OK)
            return fail(freexlReason(code));
        std::string text;
        for (unsigned int r = 0; r < rows; ++r) {
            // Every row is announced, empty ones included, with 1-based numbers: r = 0 is sent as
            // row 1.
            send.tag(Row).number(r + 1);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                // Columns go out as c + 1, so the first column is 1, the same as rows.
                code = freexl_get_cell_value(handle, r, c, &value);
                if (code != FREEXL_OK)
                    return fail(freexlReason(code));
                switch (value.type) {
                case FREEXL_CELL_INT:
                    // Integers become plain decimal text; doubles go through numberText, the same
                    // formatter the .xlsx reader uses.
                    text = std::to_string(value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = numberText(value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // FreeXL gives text, dates and times as text already. A null pointer counts as
                    // empty.
                    text = value.value.text_value ? value.value.text_value : "";
                    break;
                // Empty cells and any other type leave no text, and a cell with no text is never
                // sent.
                default:
                    text.clear();
                    break;
                }
                if (!text.empty())
                    send.tag(Cell).number(c + 1u).text(text);
            }
            send.tag(RowEnd);
            // Progress carries rows done and the total. If the step were 1000, it would go out
            // after r = 999 as (1000, rows).
            if ((r + 1) % kRowsPerProgressStep == 0)
                send.tag(Progress).number(r + 1).number(rows);
        }
    }
    // Done is the only sign of a finished read. A pipe that ends without it is taken as a crash.
    send.tag(Done);
    freexl_close(handle);
}

// Reads the child's messages as they come; false with the problem on a failure, a crash, a
// hang or a cancel (problem.reason empty).
class Receiver
{
public:
    Receiver(int fd, pid_t child, ImportProblem &problem) : m_fd(fd), m_child(child), m_problem(problem) {}

    // Runs the whole exchange and reaps the child before returning. onMessage returning false
    // stops the read, and any reason it wants must already be in the problem.
    template <typename OnMessage>
    bool run(OnMessage onMessage)
    {
        // Holds the bytes received and not yet used; `at` is the read position inside it.
        QByteArray buffer;
        qsizetype at = 0;
        bool done = false;
        bool ok = true;
        while (ok && !done) {
            pollfd p{m_fd, POLLIN, 0};
            // FreeXL reads the whole file before it answers; a minute of silence is a hang.
            const int ready = ::poll(&p, 1, 60000);
            if (ready == 0) {
                m_problem.reason = QStringLiteral("FreeXL took too long over the .xls workbook; it may be damaged.");
                ok = false;
                break;
            }
            char chunk[1 << 16];
            // A poll error is handled like a closed pipe (n = -1). With no Done seen, it is then
            // reported as a crash.
            const ssize_t n = ready > 0 ? ::read(m_fd, chunk, sizeof chunk) : -1;
            if (n <= 0)
                break; // the child ended
            buffer.append(chunk, n);
            // Whole messages only; a cut one waits for the rest.
            while (ok && !done) {
                // Kept so that a message cut by the end of the chunk can be rewound and read again
                // once more bytes arrive.
                const qsizetype start = at;
                char tag = 0;
                std::uint32_t a = 0;
                std::uint32_t b = 0;
                std::string_view text;
                if (!take(buffer, at, tag))
                    break;
                bool whole = true;
                // RowEnd, Done and unknown tags carry no fields, so the default only takes the
                // tag.
                switch (tag) {
                case Row:
                    whole = take(buffer, at, a);
                    break;
                case Cell:
                    whole = take(buffer, at, a) && takeText(buffer, at, text);
                    break;
                case Progress:
                    whole = take(buffer, at, a) && take(buffer, at, b);
                    break;
                case SheetName:
                case Failure:
                    whole = takeText(buffer, at, text);
                    break;
                default:
                    break;
                }
                if (!whole) {
                    at = start;
                    break;
                }
                // Failure ends the read with the child's own reason; Done ends it as a success.
                // Every other tag goes to onMessage, and false from it ends the read.
                if (tag == Failure) {
                    m_problem.reason = QString::fromUtf8(text.data(), qsizetype(text.size()));
                    ok = false;
                } else if (tag == Done) {
                    done = true;
                } else {
                    ok = onMessage(tag, a, b, text);
                }
            }
            // Drops the used bytes. A cut message stays at the front of the buffer for the next
            // chunk.
            buffer.remove(0, at);
            at = 0;
        }
        ::close(m_fd);
        // The read end is already closed, so a child blocked in write gets an error and exits.
        // SIGKILL also ends a hung child. waitpid then reaps it either way, so no zombie is left.
        if (!ok || !done)
            ::kill(m_child, SIGKILL);
        int status = 0;
        ::waitpid(m_child, &status, 0);
        // The pipe closed with neither Done nor Failure, so the child died partway through.
        if (ok && !done) {
            m_problem.reason = QStringLiteral("The .xls workbook is damaged beyond reading (FreeXL failed on it).");
            ok = false;
        }
        return ok;
    }

private:
    // Copies one fixed-size value if the buffer holds all of it. Otherwise it returns false and
    // leaves `at` where it was.
    template <typename T>
    static bool take(const QByteArray &buffer, qsizetype &at, T &value)
    {
        if (buffer.size() - at < qsizetype(sizeof value))
            return false;
        std::memcpy(&value, buffer.constData() + at, sizeof value);
        at += qsizetype(sizeof value);
        return true;
    }
    // On a cut text, `at` may already be past the length field. run() undoes this by going back to
    // `start`.
    static bool takeText(const QByteArray &buffer, qsizetype &at, std::string_view &text)
    {
        std::uint32_t size = 0;
        if (!take(buffer, at, size) || buffer.size() - at < qsizetype(size))
            return false;
        // The view points into the receive buffer, which is trimmed after each chunk, so onMessage
        // has to copy the text it keeps.
        text = std::string_view(buffer.constData() + at, size);
        at += qsizetype(size);
        return true;
    }

    int m_fd;
    pid_t m_child;
    ImportProblem &m_problem;
};

// Runs FreeXL in a child and hands each of its messages to `onMessage`.
template <typename OnMessage>
bool withFreeXL(const QString &path, const QString &sheet, bool listOnly, ImportProblem &problem,
                OnMessage onMessage)
{
    // Encoded for the file system, because the child hands FreeXL a plain char path.
    const QByteArray file = QFile::encodeName(path);
    int fds[2];
    if (::pipe(fds) != 0) {
        problem.reason = QStringLiteral("The .xls workbook cannot be read: no pipe to FreeXL.");
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        problem.reason = QStringLiteral("The .xls workbook cannot be read: no process for FreeXL.");
        return false;
    }
    // The child keeps only the write end.
    if (child == 0) {
        ::close(fds[0]);
        // The weak symbol's address is null unless a sanitizer runtime defines it, so the callback
        // is only cleared where one exists.
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(nullptr);
#if !defined(QUARVEL_ADDRESS_SANITIZER)
        // A damaged count must not make FreeXL take the machine's memory (sanitizers reserve
        // far more address space, so not under them).
        const rlimit memory{rlim_t(4) << 30, rlim_t(4) << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        {
            // The scope ends the Sender, which flushes, before _exit(0).
            Sender send(fds[1]);
            runFreeXL(file, sheet, listOnly, send);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its copy of the write end, so the pipe reports its end once the
    // child's copy goes. Without that close, read would never return 0 after a crash.
    return Receiver(fds[0], child, problem).run(onMessage);
}

} // namespace

// Lists the sheet names in workbook order. On any failure it returns an empty list, with the
// problem's reason set.
QStringList xlsSheets(const QString &path, ImportProblem &problem)
{
    QStringList names;
    // Tags other than SheetName are ignored. Returning true keeps the read going to Done.
    const bool ok = withFreeXL(path, {}, true, problem, [&](char tag, std::uint32_t, std::uint32_t, std::string_view text) {
        if (tag == SheetName)
            names << QString::fromUtf8(text.data(), qsizetype(text.size()));
        return true;
    });
    return ok ? names : QStringList();
}

// The child's rows go straight into a SheetWriter. false from beginRow, addCell or endRow stops
// the read, with the reason the writer put in `problem`.
bool readXlsSheet(const QString &path, const QString &sheet, CellGrid &grid, ImportProblem &problem,
                  const ImportProgress &progress, const WorkbookLimits &limits)
{
    SheetWriter writer(grid, limits, problem);
    const bool ok = withFreeXL(path, sheet, false, problem,
                               [&](char tag, std::uint32_t a, std::uint32_t b, std::string_view text) {
                                   switch (tag) {
                                   case Row:
                                       return writer.beginRow(a);
                                   case Cell:
                                       return writer.addCell(a, text);
                                   case RowEnd:
                                       return writer.endRow();
                                   case Progress:
                                       if (progress && !progress(a, b)) {
                                           // A cancel is reported as false with an empty reason,
                                           // so it is cleared here.
                                           problem = {};
                                           return false;
                                       }
                                       return true;
                                   default:
                                       return true;
                                   }
                               });
    // A last progress call marks the read as complete, and the user can still cancel here.
    if (ok && progress && !progress(1, 1)) {
        problem = {};
        return false;
    }
    return ok;
}

} // namespace quarvel::workbook
