#pragma once
#include <memory>

#include "Schema.h"
#include "engine/layout/Timeline.h"

namespace engine::layout::detail {

/// The timeline of a verified layout file (an empty one when the file has none).
std::shared_ptr<const TimelineData> timelineData(const fb::Timeline* timeline);

}  // namespace engine::layout::detail
