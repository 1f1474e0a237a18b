#include "GUI/CCScrollView/CCTableViewCell.h"
