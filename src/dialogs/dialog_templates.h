#pragma once

#include "platform/resources.h"

extern const DialogTemplate kDisplaySettingsTemplate;
extern const DialogTemplate kAnnotationTemplate;
