/*
 * Defines boolean metadata records for the test-object core; each hands its fixed type id and name
 * to the base, leaving only the flag to the caller.
 */
#pragma once
// Attribute records of the test-object core.
#include "qor/framework/MetaInfo.h"

namespace qor::core {

struct AttributeRequireApplyToIL : qor::framework::CMetaAttributeT<bool> {
  static constexpr uint32_t TYPE_ID = 0x01000019;
  explicit AttributeRequireApplyToIL(bool v) : CMetaAttributeT(TYPE_ID, "RequireApplyToIL", v) {}
};

struct AttributeSequenceable : qor::framework::CMetaAttributeT<bool> {
  static constexpr uint32_t TYPE_ID = 0x0100001B;
  explicit AttributeSequenceable(bool v) : CMetaAttributeT(TYPE_ID, "Sequenceable", v) {}
};

}  // namespace qor::core
