#include "core/group_rows.h"

#include "core/document.h"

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

} // namespace quarvel
