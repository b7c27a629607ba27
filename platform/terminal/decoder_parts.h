// What the key decoder's two files (decoder.cpp: the bytes, their states,
// UTF-8, pastes and the keys they make; decoder_sequences.cpp: what a whole
// CSI or SS3 sequence or a mouse report means) share, for them alone.
#pragma once

#include "platform/keys.h"

namespace platform::terminal {

// Both sets of modifiers held.
inline Mods Merge(Mods a, Mods b) { return Mods{a.shift || b.shift, a.ctrl || b.ctrl, a.alt || b.alt}; }

}  // namespace platform::terminal
