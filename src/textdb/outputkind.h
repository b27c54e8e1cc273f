#pragma once

namespace zep {

// What a layout is drawn for. The number indexes the per-kind fonts, spacings and geometry that
// word lists, presets and settings store, so the values are fixed.
enum class OutputKind : int { Screen = 0, Printer = 1, Image = 2 };

constexpr int kOutputKinds = 3;

// The stored tables' index of a kind (a value outside them reads as the screen's).
constexpr int outputKindIndex(OutputKind kind)
{
    const int k = int(kind);
    return k >= 0 && k < kOutputKinds ? k : 0;
}

} // namespace zep
