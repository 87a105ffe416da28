/*
 * Looks up the ODBC entry points by name at run time and hands them out as one table of function
 * pointers. Open fills the table and reports its outcome as a string; Odbc() keeps both for the
 * process and throws that same text on every call after a failed load.
 */
#include "platform/OdbcLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/LibrarySymbol.h"
#include "platform/OdbcDatabase.h"

namespace krv {

namespace {

// Empty when loaded, else why not.
std::string Open(OdbcFunctions& f)
{
    // Global, as a linked library would be: the drivers it loads may use its names.
    void* lib = dlopen("libodbc.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (lib == nullptr) {
        const char* why = dlerror();
        // dlerror may return null, which must not be appended to a std::string.
        return std::string("the ODBC driver manager libodbc.so.2 cannot be loaded: ") + (why ? why : "unknown error");
    }
    // The chain stops at the first name that does not resolve; the pointers after it stay null.
    const bool all =
        ResolveSymbol(lib, "SQLAllocHandle", f.AllocHandle) && ResolveSymbol(lib, "SQLBindCol", f.BindCol) &&
        ResolveSymbol(lib, "SQLBindParameter", f.BindParameter) &&
        ResolveSymbol(lib, "SQLDescribeCol", f.DescribeCol) && ResolveSymbol(lib, "SQLDisconnect", f.Disconnect) &&
        ResolveSymbol(lib, "SQLDriverConnect", f.DriverConnect) && ResolveSymbol(lib, "SQLEndTran", f.EndTran) &&
        ResolveSymbol(lib, "SQLExecDirect", f.ExecDirect) && ResolveSymbol(lib, "SQLExecute", f.Execute) &&
        ResolveSymbol(lib, "SQLFetch", f.Fetch) && ResolveSymbol(lib, "SQLFreeHandle", f.FreeHandle) &&
        ResolveSymbol(lib, "SQLFreeStmt", f.FreeStmt) && ResolveSymbol(lib, "SQLGetConnectAttr", f.GetConnectAttr) &&
        ResolveSymbol(lib, "SQLGetData", f.GetData) && ResolveSymbol(lib, "SQLGetDiagRec", f.GetDiagRec) &&
        ResolveSymbol(lib, "SQLGetInfo", f.GetInfo) && ResolveSymbol(lib, "SQLNumParams", f.NumParams) &&
        ResolveSymbol(lib, "SQLNumResultCols", f.NumResultCols) && ResolveSymbol(lib, "SQLPrepare", f.Prepare) &&
        ResolveSymbol(lib, "SQLRowCount", f.RowCount) && ResolveSymbol(lib, "SQLSetConnectAttr", f.SetConnectAttr) &&
        ResolveSymbol(lib, "SQLSetEnvAttr", f.SetEnvAttr);
    if (!all)
        return "the ODBC driver manager libodbc.so.2 lacks a function this program uses";
    return {};
}

}  // namespace

const OdbcFunctions& Odbc()
{
    static OdbcFunctions functions{};
    static std::string failure;
    static std::once_flag once;
    // A failed load returns normally, so the flag is set and no later call tries again; an
    // exception leaving call_once would allow a retry. Threads arriving during the load wait here,
    // so reading both statics afterwards needs no lock.
    std::call_once(once, [] { failure = Open(functions); });
    if (!failure.empty())
        throw OdbcError(failure);
    return functions;
}

}  // namespace krv
