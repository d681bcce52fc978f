#pragma once
#include "app/KesScene.h"

class TKesBattleScene : public TKesBlankScene {};
