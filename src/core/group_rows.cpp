#include "core/group_rows.h"

#include "core/document.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace quarvel {

int firstRowOfGroup(const Document &document, int group)
{
    // The group label column, wherever the user moved it: the groups were built from it.
    const int column = document.dataSettings.gridColumns()[0];
    const QString key = document.locale().caseKey(document.groupList.name(group));
    const Table &table = document.table;
    for (int row = 1; row < table.rowCount(); ++row) {
        if (!table.isEmpty(row, column) && document.locale().caseKey(table.cell(row, column)) == key)
            return row;
    }
    return -1;
}

int sampleGroupColumn(const Document &document)
{
    // The evaluation finds its columns by their titles in the title row.
    const int column = document.findColumn(document.dataSettings.title(GroupColumn));
    return column > 0 ? column : document.dataSettings.gridColumns()[GroupColumn];
}

std::vector<int> groupOfEachSample(const Document &document)
{
    const int column = sampleGroupColumn(document);
    const Table &table = document.table;
    const SampleList &samples = document.samples;
    std::vector<int> groups;
    groups.reserve(static_cast<std::size_t>(samples.size()));
    // A table repeats a few labels many times: each spelling is looked up once, as the evaluation
    // does, and letter case aside it names the group the evaluation found.
    std::unordered_map<std::string, int> known;
    std::string_view lastLabel;
    int lastGroup = -1;
    bool haveLast = false;
    for (int i = 0; i < samples.size(); ++i) {
        const int row = samples[i].row;
        if (row < 1 || row >= table.rowCount()) {
            groups.push_back(-1);
            continue;
        }
        const std::string_view label = table.cellUtf8(row, column);
        if (!haveLast || label != lastLabel) {
            auto it = known.find(std::string(label));
            if (it == known.end()) {
                const QString name = QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
                it = known.emplace(std::string(label), label.empty() ? -1 : document.groupList.indexOf(name)).first;
            }
            lastGroup = it->second;
            lastLabel = it->first;
            haveLast = true;
        }
        groups.push_back(lastGroup);
    }
    return groups;
}

} // namespace quarvel
