#pragma once

#include "FakeNotaryServices.h"

namespace vantle::test {

// From now on, every disk image the upload store accepts gets a ticket at the ticket service,
// under the record its CDHash names ("2/2/<first 20 bytes in hex>"), as the notary service does
// once it has accepted a submission. An upload without a readable signature gets none.
void issueTicketsForUploads(FakeNotaryServices& services);

} // namespace vantle::test
