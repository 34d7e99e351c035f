/*
 * Maps an error code to fixed Dutch words through one switch, which the program's own codes share
 * with the system's errno values.
 */
#include "files/failure_reason.h"

#include <cerrno>

namespace rasterbok {

std::string FailureReason(int error) {
  switch (error) {
    // Labels must differ in value, so a new code that equals an existing one stops the build.
    case NotRegularFile: return "geen gewoon bestand";
    case LineTooLong: return "regel te lang";
    case DanglingLink: return "koppeling naar iets dat niet bestaat";
    case NoReaderOnPipe: return "niemand leest uit de pijp";
    case NoTurnRead: return "geen beurten gelezen";
    case ENOENT: return "bestand of map bestaat niet";
    case EACCES:
    case EPERM: return "geen toegang";
    case EISDIR: return "is een map";
    case ENOTDIR: return "een deel van het pad is geen map";
    case ENOSPC: return "schijf vol";
#ifdef EDQUOT
    // Guarded because EDQUOT is not defined on every platform.
    case EDQUOT: return "schijfruimte van de gebruiker op";
#endif
    case EROFS: return "alleen-lezen bestandssysteem";
    case ENAMETOOLONG: return "naam te lang";
    case ELOOP: return "koppelingen verwijzen in een kring";
    case EBUSY: return "in gebruik";
    case ETXTBSY: return "programma in gebruik";
    case EEXIST: return "bestaat al";
    case EXDEV: return "ander bestandssysteem";
    case EMFILE:
    case ENFILE: return "te veel open bestanden";
    case ENOMEM: return "geheugen vol";
    case EFBIG: return "bestand te groot";
    case EIO: return "lees- of schrijffout van het apparaat";
    case EPIPE: return "pijp gesloten";
    case EINTR: return "onderbroken";
    // EWOULDBLOCK has this same value on Linux, so a case of its own would be a duplicate there.
    case EAGAIN: return "tijdelijk niet beschikbaar";
    case EINVAL: return "ongeldige bewerking";
    case ENXIO: return "apparaat niet beschikbaar";
    // Zero, the success code, lands here too, so ask for a reason only after a failure.
    default: return "onbekende fout";
  }
}

}  // namespace rasterbok
