#pragma once

// The layout state of one group of labelled editors in the person window.

#include "employee/Vavavaroririnputfrm.h"

class QGridLayout;

namespace vv::employee {

struct TVavavaRorirInput::Form {
    Dataset* ds = nullptr;
    QGridLayout* grid = nullptr;
    int columns = 2;  // label/editor pairs per line
    int row = 0;
    int col = 0;
};

}  // namespace vv::employee
