#pragma once

// The zip archive of an .xlsx or .ods workbook, through QuaZip: its parts are read as XML, and
// every byte they unpack is counted against the caps as it comes, since a part's header may
// claim any size.

#include "files/data_import.h"
#include "files/workbook_reader.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <cstdint>
#include <memory>

class QuaZip;
class QuaZipFile;

namespace quarvel::workbook {

class WorkbookArchive;

// One part of the archive being unpacked, as a device for QXmlStreamReader.
class ArchivePart : public QIODevice
{
public:
    ArchivePart(WorkbookArchive &archive, const QString &name, std::int64_t claimedSize);
    ~ArchivePart() override;

    const QString &name() const { return m_name; }
    // The unpacked size the part's header claims, and what has come so far.
    std::int64_t claimedSize() const { return m_claimedSize; }
    std::int64_t unpacked() const { return m_unpacked; }
    bool isSequential() const override { return true; }

    QXmlStreamReader xml;

    // After reading: false with the problem when the XML is broken, a cap was reached or the
    // part's checksum is wrong. A problem the reader set itself stays.
    bool finish(ImportProblem &problem);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    friend class WorkbookArchive;
    WorkbookArchive &m_archive;
    QString m_name;
    std::unique_ptr<QuaZipFile> m_file;
    std::int64_t m_claimedSize = 0;
    std::int64_t m_unpacked = 0;
    bool m_overPartCap = false;
    bool m_overTotalCap = false;
};

class WorkbookArchive
{
public:
    WorkbookArchive(QIODevice &device, const WorkbookLimits &limits);
    ~WorkbookArchive();

    // False with the problem when the device holds no readable zip archive.
    bool open(ImportProblem &problem);
    bool contains(const QString &name);
    // The part ready to be read as XML; null with the problem when it is missing, too large or
    // cannot be unpacked.
    std::unique_ptr<ArchivePart> openPart(const QString &name, ImportProblem &problem);

private:
    friend class ArchivePart;
    std::unique_ptr<QuaZip> m_zip;
    const WorkbookLimits &m_limits;
    std::int64_t m_unpacked = 0;
};

QString capText(std::int64_t bytes);
// "PART is not well-formed XML at line N: REASON."
QString xmlFaultText(const QString &part, const QXmlStreamReader &xml);

} // namespace quarvel::workbook
