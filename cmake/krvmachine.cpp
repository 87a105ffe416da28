// libkrvmachine.so: the folders from the machine up to the PLC, shared by the
// module and the dialog library it opens. Its objects come from the folder
// libraries; this file only gives the library a translation unit of its own.
