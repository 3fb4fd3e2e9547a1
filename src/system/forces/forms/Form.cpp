#include "system/forces/forms/Form.h"
