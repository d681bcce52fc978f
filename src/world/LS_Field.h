#pragma once
#include "game/KesScene.h"

class TKesFieldScene : public TKesBlankScene {};
