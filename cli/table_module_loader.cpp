// Loading the table module at the first table read.
#include "cli/module_loader.h"
#include "cli/table_module.h"

namespace moskelt::cli {

const TableFunctions& tableFunctions()
{
    static const TableFunctions* const loaded = [] {
        using Entry = const TableFunctions* (*)();
        return reinterpret_cast<Entry>(
            loadModuleEntry(TableModuleName, "moskelt_curve_table_functions", "the community table reader"))();
    }();
    return *loaded;
}

} // namespace moskelt::cli
