/*
 * Builds the vector's bracketed text, with number_text::of formatting each component.
 */
#include "core/serializable_types.h"

#include "core/number_text.h"

std::string SerializableVector2::ToString() const {
    return "[" + number_text::of(x) + ", " + number_text::of(y) + "]";
}
