#include "platform/OdbcLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/OdbcDatabase.h"

namespace krv {

namespace {

template <class F>
bool Resolve(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// Empty when loaded, else why not.
std::string Open(OdbcFunctions& f)
{
    // Global, as a linked library would be: the drivers it loads may use its names.
    void* lib = dlopen("libodbc.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (lib == nullptr) {
        const char* why = dlerror();
        return std::string("the ODBC driver manager libodbc.so.2 cannot be loaded: ") + (why ? why : "unknown error");
    }
    const bool all = Resolve(lib, "SQLAllocHandle", f.AllocHandle) && Resolve(lib, "SQLBindCol", f.BindCol) &&
                     Resolve(lib, "SQLBindParameter", f.BindParameter) &&
                     Resolve(lib, "SQLDescribeCol", f.DescribeCol) && Resolve(lib, "SQLDisconnect", f.Disconnect) &&
                     Resolve(lib, "SQLDriverConnect", f.DriverConnect) && Resolve(lib, "SQLEndTran", f.EndTran) &&
                     Resolve(lib, "SQLExecDirect", f.ExecDirect) && Resolve(lib, "SQLExecute", f.Execute) &&
                     Resolve(lib, "SQLFetch", f.Fetch) && Resolve(lib, "SQLFreeHandle", f.FreeHandle) &&
                     Resolve(lib, "SQLFreeStmt", f.FreeStmt) && Resolve(lib, "SQLGetConnectAttr", f.GetConnectAttr) &&
                     Resolve(lib, "SQLGetData", f.GetData) && Resolve(lib, "SQLGetDiagRec", f.GetDiagRec) &&
                     Resolve(lib, "SQLGetInfo", f.GetInfo) && Resolve(lib, "SQLNumParams", f.NumParams) &&
                     Resolve(lib, "SQLNumResultCols", f.NumResultCols) && Resolve(lib, "SQLPrepare", f.Prepare) &&
                     Resolve(lib, "SQLRowCount", f.RowCount) && Resolve(lib, "SQLSetConnectAttr", f.SetConnectAttr) &&
                     Resolve(lib, "SQLSetEnvAttr", f.SetEnvAttr);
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
    std::call_once(once, [] { failure = Open(functions); });
    if (!failure.empty())
        throw OdbcError(failure);
    return functions;
}

}  // namespace krv
