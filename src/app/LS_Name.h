#pragma once
#include "game/KesScene.h"

class TKesNameScene : public TKesBlankScene {};
