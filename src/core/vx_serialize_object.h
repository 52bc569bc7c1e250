// A value of any type held in the inspector and kept as text in the engine's data: numbers, texts and flags
// as their plain text, records of registered types as their JSON content.
//     VxSerializeObject v;
//     v.setVxType(VxAllTypeShow::VxString);  // Value() is "A", jsonObject "A"
#pragma once
#include <memory>
#include <string>

#include "core/vexa_type.h"
#include "engine/serial/any_value.h"

namespace VexaReflectionSupport {

/// The kinds of value the editor offers.
enum class VxAllTypeShow { VxInt = 0, VxString = 1, VxBool = 2 };

/// Marks a field for the editor; nothing reads it while the game runs.
struct VxSerializeField {};

class VxSerializeObject {
public:
    /// The value as text: what the engine stores.
    std::string jsonObject;
    /// The live value.
    engine::serial::AnyValue mainObject;
    /// The value's run-time type; none until a value is set.
    std::shared_ptr<VexaType> type;
    VxAllTypeShow vxType = VxAllTypeShow::VxInt;

    const engine::serial::AnyValue& Value() const { return mainObject; }
    /// Stores the value, records its type (when it has one) and brings the text up to date.
    void Value(engine::serial::AnyValue value);

    /// Writes the live value into `jsonObject`, when `type` names a known type.
    void OnBeforeSerialize();
    /// Reads the live value back from `jsonObject`, when `type` names a known type. Throws
    /// `engine::FormatError` for a text that does not read as that type.
    void OnAfterDeserialize();

    /// Chooses the kind and gives the value that kind's default: 0, "A" or false.
    void setVxType(VxAllTypeShow kind);
    VxAllTypeShow getVxType() const { return vxType; }
};

}  // namespace VexaReflectionSupport
