/*
 * Opens a workbook's zip archive through QuaZip and hands out its parts as sequential devices for
 * a QXmlStreamReader. openPart refuses a part whose header size already passes the cap, whether
 * alone or added to what the archive has unpacked so far. readData then counts every unpacked byte
 * against the same cap, once for the part and once for the whole archive in the shared m_unpacked,
 * and ends the stream when either passes it. After reading, finish turns the outcome into a
 * problem text. A problem the reader already set comes first, then a cap, then broken XML, then a
 * wrong checksum.
 */
#include "files/workbook_archive.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

namespace quarvel::workbook {

QString capText(std::int64_t bytes)
{
    // Sizes from 1 MB up are given in whole megabytes, rounded down, so 3,500,000 bytes gives "3
    // MB". Smaller sizes stay in bytes.
    if (bytes >= (std::int64_t(1) << 20))
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString xmlFaultText(const QString &part, const QXmlStreamReader &xml)
{
    QString error = xml.errorString();
    // Makes the reason end in a full stop, since the sentence puts it last.
    if (!error.endsWith(u'.'))
        error += u'.';
    return QStringLiteral("%1 is not well-formed XML at line %2: %3").arg(part).arg(xml.lineNumber()).arg(error);
}

namespace {

QString partCapReason(const QString &name, std::int64_t cap)
{
    return QStringLiteral("%1 unpacks to more than %2, the most Quarvel unpacks from one part of a workbook.")
        .arg(name, capText(cap));
}

QString totalCapReason(std::int64_t cap)
{
    return QStringLiteral("The workbook unpacks to more than %1, the most Quarvel unpacks from a workbook.")
        .arg(capText(cap));
}

} // namespace

ArchivePart::ArchivePart(WorkbookArchive &archive, const QString &name, std::int64_t claimedSize)
    : m_archive(archive), m_name(name), m_file(std::make_unique<QuaZipFile>(archive.m_zip.get())),
      m_claimedSize(claimedSize)
{
}

ArchivePart::~ArchivePart()
{
    // The QuaZipFile may never have opened, when openPart refused the part, so it is closed only
    // if open.
    if (m_file->isOpen())
        m_file->close();
}

qint64 ArchivePart::readData(char *data, qint64 maxSize)
{
    const qint64 n = m_file->read(data, maxSize);
    // End of data or an error passes through unchanged and is not counted.
    if (n <= 0)
        return n;
    m_unpacked += n;
    m_archive.m_unpacked += n;
    // Both flags compare with the same limit. The part's flag uses its own count; the total flag
    // uses the count shared by all parts of the archive.
    m_overPartCap = m_unpacked > m_archive.m_limits.unpackedBytes;
    m_overTotalCap = m_archive.m_unpacked > m_archive.m_limits.unpackedBytes;
    if (m_overPartCap || m_overTotalCap) {
        // The XML reader takes this for the end of the part, and finish() says why.
        return -1;
    }
    return n;
}

bool ArchivePart::finish(ImportProblem &problem)
{
    // A problem the XML reader's caller set itself, such as a grid limit, is kept and not
    // overwritten.
    if (!problem.reason.isEmpty())
        return false;
    if (m_overPartCap) {
        problem.reason = partCapReason(m_name, m_archive.m_limits.unpackedBytes);
        return false;
    }
    if (m_overTotalCap) {
        problem.reason = totalCapReason(m_archive.m_limits.unpackedBytes);
        return false;
    }
    if (xml.hasError()) {
        problem.reason = xmlFaultText(m_name, xml);
        return false;
    }
    // The checksum is known once the whole part has come out, so a reader that stopped early
    // (a sheet found) only closes it.
    const bool whole = m_file->atEnd();
    m_file->close();
    if (whole && m_file->getZipError() != UNZ_OK) {
        problem.reason = QStringLiteral("%1 is damaged in the archive (its checksum is wrong).").arg(m_name);
        return false;
    }
    return true;
}

WorkbookArchive::WorkbookArchive(QIODevice &device, const WorkbookLimits &limits)
    : m_zip(std::make_unique<QuaZip>(&device)), m_limits(limits)
{
    // The device belongs to the caller, so closing the zip must leave it open.
    m_zip->setAutoClose(false);
}

WorkbookArchive::~WorkbookArchive() = default;

bool WorkbookArchive::open(ImportProblem &problem)
{
    if (!m_zip->open(QuaZip::mdUnzip)) {
        problem.reason = QStringLiteral("The file starts as a zip archive but cannot be unpacked: it is damaged or cut short.");
        return false;
    }
    return true;
}

bool WorkbookArchive::contains(const QString &name)
{
    return m_zip->setCurrentFile(name, QuaZip::csInsensitive);
}

std::unique_ptr<ArchivePart> WorkbookArchive::openPart(const QString &name, ImportProblem &problem)
{
    if (!m_zip->setCurrentFile(name, QuaZip::csInsensitive)) {
        problem.reason = QStringLiteral("The workbook has no part %1.").arg(name);
        return nullptr;
    }
    QuaZipFileInfo64 info;
    m_zip->getCurrentFileInfo(&info);
    // The clamp to 2^62 keeps a huge claimed size positive as int64 and keeps m_unpacked + claimed
    // from overflowing.
    const auto claimed = static_cast<std::int64_t>(std::min<quint64>(info.uncompressedSize, quint64(1) << 62));
    // Refused at once when the header owns up to it; counted while unpacking when it does not.
    if (claimed > m_limits.unpackedBytes) {
        problem.reason = partCapReason(name, m_limits.unpackedBytes);
        return nullptr;
    }
    if (m_unpacked + claimed > m_limits.unpackedBytes) {
        problem.reason = totalCapReason(m_limits.unpackedBytes);
        return nullptr;
    }
    auto part = std::make_unique<ArchivePart>(*this, name, claimed);
    // setCurrentFile has just chosen the part, so the QuaZipFile opens that entry. Only then is
    // the part's own device opened and set on the XML reader, so XML reading starts at the part's
    // first byte.
    if (!part->m_file->open(QIODevice::ReadOnly)) {
        problem.reason = QStringLiteral("%1 cannot be unpacked: it is encrypted or damaged.").arg(name);
        return nullptr;
    }
    part->open(QIODevice::ReadOnly);
    part->xml.setDevice(part.get());
    return part;
}

} // namespace quarvel::workbook
