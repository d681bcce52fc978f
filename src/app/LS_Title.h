#pragma once
#include "app/KesScene.h"

class TKesTitleScene : public TKesBlankScene {};
