// SERV: deleting every stored result (the service function).
#pragma once

namespace results {

// Deletes all stored results after a confirmation.
void SERV();

}  // namespace results
