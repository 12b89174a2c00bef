#include "files/byte_io.h"

#include <QFileDevice>

#if defined(__linux__)
#include <fcntl.h>
#endif

namespace quarvel {

namespace {

// A save syncs the file before it replaces the old one. Sending what is written to the disk every
// few megabytes lets the disk work while the rest is made, and leaves the sync at the end little
// to wait for; a range per 1 MB write costs more in calls than it saves.
constexpr std::size_t kWriteBackSize = std::size_t(8) << 20;

void startWriteBack(QIODevice *sink, std::size_t offset, std::size_t size)
{
#if defined(__linux__)
    auto *file = qobject_cast<QFileDevice *>(sink);
    if (!file || !file->flush() || file->handle() < 0)
        return;
    sync_file_range(file->handle(), static_cast<off64_t>(offset), static_cast<off64_t>(size), SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(sink);
    Q_UNUSED(offset);
    Q_UNUSED(size);
#endif
}

} // namespace

bool ByteWriter::flush()
{
    if (m_sink && !m_failed && !m_buffer.empty()) {
        const auto size = static_cast<qint64>(m_buffer.size());
        m_failed = m_sink->write(m_buffer.data(), size) != size;
        m_written += m_buffer.size();
        m_buffer.clear();
        if (!m_failed && m_written - m_writtenBack >= kWriteBackSize) {
            startWriteBack(m_sink, m_writtenBack, m_written - m_writtenBack);
            m_writtenBack = m_written;
        }
    }
    return !m_failed;
}

} // namespace quarvel
