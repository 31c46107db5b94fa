#pragma once

#include <stdexcept>

// Every failure the program reports carries the finished message the user reads.
struct EError : std::runtime_error {
    using runtime_error::runtime_error;
};

struct ELineStore : EError {
    using EError::EError;
};

// A sorted list refusing a duplicate entry.
struct EStringListError : EError {
    using EError::EError;
};

// An assignment between objects of unrelated kinds.
struct EConvertError : EError {
    using EError::EError;
};

struct EStreamError : EError {
    using EError::EError;
};

struct EFOpenError : EStreamError {
    using EStreamError::EStreamError;
};

struct EFCreateError : EStreamError {
    using EStreamError::EStreamError;
};

struct EReadError : EStreamError {
    using EStreamError::EStreamError;
};

struct EWriteError : EStreamError {
    using EStreamError::EStreamError;
};

// The record that brings back unsaved work cannot be kept or read.
struct ERecoveryError : EError {
    using EError::EError;
};
