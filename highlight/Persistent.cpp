/*
 * Reports a refused assignment as an exception that names both classes.
 */
#include "Persistent.h"

#include "Errors.h"

void TPersistent::AssignError(const TPersistent* source) const {
    const std::string sourceName = source ? source->ClassName() : "Nil";
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName() + ".");
}
