#pragma once
// The ODBC driver manager (unixODBC's libodbc.so.2), opened when the first
// database connection is made: a process that reads no database (a start, a
// job) does not load it and the library it brings.

#include <sql.h>
#include <sqlext.h>

namespace krv {

struct OdbcFunctions {
    decltype(&::SQLAllocHandle) AllocHandle;
    decltype(&::SQLBindCol) BindCol;
    decltype(&::SQLBindParameter) BindParameter;
    decltype(&::SQLDescribeCol) DescribeCol;
    decltype(&::SQLDisconnect) Disconnect;
    decltype(&::SQLDriverConnect) DriverConnect;
    decltype(&::SQLEndTran) EndTran;
    decltype(&::SQLExecDirect) ExecDirect;
    decltype(&::SQLExecute) Execute;
    decltype(&::SQLFetch) Fetch;
    decltype(&::SQLFreeHandle) FreeHandle;
    decltype(&::SQLFreeStmt) FreeStmt;
    decltype(&::SQLGetConnectAttr) GetConnectAttr;
    decltype(&::SQLGetData) GetData;
    decltype(&::SQLGetDiagRec) GetDiagRec;
    decltype(&::SQLGetInfo) GetInfo;
    decltype(&::SQLNumParams) NumParams;
    decltype(&::SQLNumResultCols) NumResultCols;
    decltype(&::SQLPrepare) Prepare;
    decltype(&::SQLRowCount) RowCount;
    decltype(&::SQLSetConnectAttr) SetConnectAttr;
    decltype(&::SQLSetEnvAttr) SetEnvAttr;
};

// The driver manager's functions, loaded at the first call and kept for the
// rest of the process. Throws OdbcError when the library or one of its
// functions cannot be loaded; any handle made before proves it loaded.
const OdbcFunctions& Odbc();

}  // namespace krv
