#pragma once
// Declares std::filesystem::path without the rest of <filesystem>, for
// headers that name paths only in declarations (parameters by reference,
// return types). The files that build, pass or use paths include
// <filesystem> themselves. libstdc++ declares path in <bits/fs_fwd.h>; with
// another library the whole header is taken.

#if defined(__GLIBCXX__) && __has_include(<bits/fs_fwd.h>)
#include <bits/fs_fwd.h>
#else
#include <filesystem>
#endif
