// libkrvbase.so: the platform layer, the foundation and the frame, shared by
// the host and the module. Its objects come from the folder libraries; this
// file only gives the library a translation unit of its own.
