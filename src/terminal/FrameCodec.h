#pragma once

// The terminal frame codec in one include: layout, checksum, encoder and receiver.

#include "terminal/FrameCrc.h"
#include "terminal/FrameEncoder.h"
#include "terminal/FrameLayout.h"
#include "terminal/FrameReceiver.h"
