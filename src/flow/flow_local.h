#pragma once
// What the files of the flow runtime share and no other folder needs.

#include <cstdint>

#include "data/flow.h"

// A flow's exclusive id, 0 none. The byte is read unsigned; loading keeps
// it within 0..kMaxFlowGroup, and the id tables are guarded vectors.
inline int32_t ExclusiveId(const cFlow& flow) { return static_cast<uint8_t>(flow.group); }

// A flow's number, 1..255 (0 none), as flow operations and triggers name it.
inline int32_t FlowNumber(const cFlow& flow) { return static_cast<uint8_t>(flow.flowId); }

// A timed command takes steps; any other lets its flow go on in the same
// step.
inline bool IsTimed(const cFlowCmd& command) { return command.zeroTime == 0; }
