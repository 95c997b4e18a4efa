#pragma once

namespace Trivaro::Internal {

/// Registers the types of one family that scripts find by name only (the results of invocable
/// methods, the values that variants hand on) with the meta-type system, once, when the library
/// is loaded. Each family's source file has one registration function and one of these at
/// namespace scope:
///
///     static void registerScriptTypes()
///     {
///         qRegisterMetaType<IataBcbpRepeatedMandatorySection>();
///         qRegisterMetaType<IataBcbpRepeatedConditionalSection>();
///     }
///     static const Internal::ScriptTypeRegistration scriptTypes(&registerScriptTypes);
///
/// scripttypestest walks every gadget handed to scripts and fails on a type none registers.
class ScriptTypeRegistration
{
public:
    explicit ScriptTypeRegistration(void (*registerTypes)()) { registerTypes(); }
};

}
