#pragma once
// The interface's font atlas: DejaVu Sans (regular and bold) and DejaVu Sans Mono at a few pixel
// sizes, built once per process and shared by every interface context. Text is drawn with the
// smallest loaded size that is not smaller than the size asked for, scaled down, so it stays sharp.
#include <imgui.h>

#include "engine/ui/skin.h"

namespace engine::ui::detail {

// Builds the atlas on first use (RGBA32 pixels on the CPU; a renderer uploads them).
ImFontAtlas& fontAtlas();
ImFont* pickFont(gui::GuiFont family, bool bold, float pixelSize);
// True when the DejaVu files were found (otherwise ImGui's built-in font stands in).
bool dejaVuLoaded();

}  // namespace engine::ui::detail
