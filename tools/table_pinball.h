#pragma once
// Pinball tables written from a description: the board of walls and guides, the flippers on their hinges, the plunger
// lane with its chute, start marker and gate, bumpers, lights, posts and spinners, the drop position and the pit that
// sends a lost ball back to the chute. The format is in tools/table_make.h.

#include "tools/table_make.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tools {

/// Whether the description is a pinball table's (it holds "pinball": true).
bool IsPinballDescription(const nlohmann::ordered_json& description);

/// The pinball table's templates from its description; `label` names the description in errors. Throws TableError.
std::vector<TableFile> MakePinballTable(const nlohmann::ordered_json& description, const std::string& label);

} // namespace tools
