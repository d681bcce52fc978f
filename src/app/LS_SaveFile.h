#pragma once
#include "app/KesScene.h"

class TKesSaveFileScene : public TKesBlankScene {};
