#pragma once

#include <string>

// The base of every object that can take over another's published values.
class TPersistent {
  public:
    virtual ~TPersistent() = default;

    // The name the assignment error shows for an object of this class.
    virtual std::string ClassName() const = 0;

    // Takes over the published values of source; a source of another kind, or
    // none, throws EConvertError.
    virtual void CopyFrom(const TPersistent* source) = 0;

  protected:
    // Throws the assignment error of source (nullptr names "Nil") into this.
    [[noreturn]] void AssignError(const TPersistent* source) const;
};
