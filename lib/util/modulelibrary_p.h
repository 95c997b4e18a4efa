#pragma once

namespace Trivaro::Internal {

/// The function @p symbol of the library's module @p module ("trivaro-<module>.so", in the
/// "trivaro" directory beside the library, in the build tree as when installed), loading the
/// module; callers look a function up once and keep it. The format readers with many libraries
/// of their own live in modules, so that only the documents that need them pay for mapping them.
/// Null, with a warning, when the module or the function cannot be found. A module stays loaded
/// until the process ends.
void *moduleFunction(const char *module, const char *symbol);

/// moduleFunction() as the type @p Function the module exports it with.
template<typename Function>
Function moduleFunction(const char *module, const char *symbol)
{
    return reinterpret_cast<Function>(moduleFunction(module, symbol));
}

}
