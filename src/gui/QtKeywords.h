#pragma once

// ui::Signal has a member named `emit`, which Qt's lower-case keyword macros (emit,
// signals, slots) would rewrite. Every header of this layer includes this file before
// any Qt header, and the Qt code here spells Q_EMIT, Q_SIGNALS and Q_SLOTS.
#ifndef QT_NO_KEYWORDS
#define QT_NO_KEYWORDS
#endif
